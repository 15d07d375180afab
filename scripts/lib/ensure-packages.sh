# Installs the Debian packages the build, the tests and the demo need, when
# any is missing. Sourced by the scripts in scripts/.
ensure_packages() {
  local want=(g++ cmake make libgtest-dev libgmock-dev libncurses-dev tmux chromium python3 man-db groff-base strace "$@")
  local missing=()
  local p
  for p in "${want[@]}"; do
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
