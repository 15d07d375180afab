# The Debian package, made by scripts/package: the project configured with
# -DVESPERA_DEBIAN_PACKAGE=ON and the prefix /usr, built, and packed by
# cpack -G DEB. With the option on, cmake --install puts in, besides the
# programs and their manual pages (compressed, as Debian keeps them):
#   <unit dir>/vespera.service, vespera.timer   the daily run under systemd
#   /etc/default/vespera                        its environment, commented
#   /etc/vespera/                               where VESPERA.CTL goes
#   share/doc/vespera/copyright, changelog.gz
# and its maintainer scripts (postinst, prerm, postrm) handle the units.
# The files under /etc are absolute destinations: the package is staged
# with DESTDIR (CPACK_SET_DESTDIR), so that they land in the package and not
# on the building machine.
option(VESPERA_DEBIAN_PACKAGE
       "Install the files of the Debian package (systemd units, /etc/default/vespera)" OFF)
set(VESPERA_SYSTEMD_UNIT_DIR "/lib/systemd/system" CACHE PATH
    "Where the Debian package puts its systemd units")
set(VESPERA_PACKAGE_MAINTAINER
    "Vespera maintainers <maintainers@users.noreply.c-seed-ad357abd.example>" CACHE STRING
    "The Maintainer field of the Debian package")

if(VESPERA_DEBIAN_PACKAGE)
  find_program(GZIP_PROGRAM gzip REQUIRED)
  # A file compressed as Debian wants it: the most, without a time stamp.
  function(vespera_gzipped source output)
    get_filename_component(dir ${output} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    add_custom_command(OUTPUT ${output}
      COMMAND sh -c "\"$0\" -9 -n -c \"$1\" > \"$2\"" ${GZIP_PROGRAM} ${source} ${output}
      DEPENDS ${source} VERBATIM)
    get_filename_component(name ${output} NAME)
    add_custom_target(gzip_${name} ALL DEPENDS ${output})
  endfunction()

  set(packaging ${CMAKE_SOURCE_DIR}/packaging)
  install(FILES ${packaging}/vespera.service ${packaging}/vespera.timer
          DESTINATION ${VESPERA_SYSTEMD_UNIT_DIR})
  install(FILES ${packaging}/default DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/default
          RENAME vespera)
  install(DIRECTORY DESTINATION ${VESPERA_CONTROL_DIR})
  vespera_gzipped(${packaging}/changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  # The copyright file in Debian's machine-readable form: its fields from
  # packaging/copyright, then the licence of LICENSE from its "Permission"
  # on, each line indented by one space and an empty line written " .".
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${packaging}/copyright ${CMAKE_SOURCE_DIR}/LICENSE)
  file(READ ${packaging}/copyright copyright)
  file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
  string(FIND "${licence}" "Permission " from)
  string(SUBSTRING "${licence}" ${from} -1 licence)
  string(STRIP "${licence}" licence)
  string(REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REPLACE "\n" "\n " licence "${licence}")
  string(APPEND copyright " ${licence}\n")
  file(WRITE ${CMAKE_BINARY_DIR}/packaging/copyright "${copyright}")
  install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(CPACK_GENERATOR DEB)
  set(CPACK_SET_DESTDIR ON)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_PACKAGE_NAME vespera)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_CONTACT "${VESPERA_PACKAGE_MAINTAINER}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
      "daily callers, mail and fax bulletins for a RemoteAccess BBS")
  # Each line of the extended description within 80 columns.
  string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "vespera runs unattended, from cron or the systemd timer of this\n"
    "package, next to a RemoteAccess 2.x BBS, optionally with a FrontDoor or\n"
    "InterMail mailer and the BGFAX fax receiver. It reads those products'\n"
    "own files and writes the display files that callers see: today's\n"
    "callers, today's inbound and outbound mail sessions, today's received\n"
    "and sent faxes, each in plain ASCII, ANSI and AVATAR. It can also copy\n"
    "the last caller and the last received fax into the mailer's caller log.\n"
    "vescfg is the full-screen editor of its control file VESPERA.CTL, and\n"
    "vesview shows a bulletin on a terminal or as a web page.")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VESPERA_PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION comm)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The maintainer scripts tell systemd of the units and clean up after
  # them; none starts a run.
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${packaging}/conffiles ${packaging}/postinst
                                         ${packaging}/prerm ${packaging}/postrm)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  include(CPack)
endif()
