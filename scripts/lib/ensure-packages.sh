# Installs the Debian packages the build, the tests, the package and the
# demo need, when any is missing. Sourced by the scripts in scripts/.

# What building the programs needs.
BUILD_PACKAGES=(g++ cmake make libncurses-dev)

# Installs those of the named packages that are missing.
ensure_listed_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "missing packages: ${missing[*]} (install them as root)" >&2
      return 1
    fi
    echo "installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  fi
}

# Everything the build and the tests need, and the packages named.
# The package test builds the Debian package (dpkg-dev), checks it with
# lintian and its systemd units with systemd-analyze (systemd). The web
# page test opens a page in chromium, which draws it in the font the page
# names first (fonts-dejavu-core, only a recommendation of chromium's) and
# finds it with fc-match (fontconfig). The runs on a FAT text-files
# directory make its image with mkfs.vfat (dosfstools) and mount it in user
# space (fusefat).
ensure_packages() {
  ensure_listed_packages "${BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev tmux chromium \
    fonts-dejavu-core fontconfig python3 man-db groff-base strace dpkg-dev lintian systemd \
    dosfstools fusefat "$@"
}
