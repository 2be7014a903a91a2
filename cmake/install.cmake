# What `cmake --install` puts where. The command-line tool looks for its catalogues beside
# itself, so it is installed with them in a folder of its own and linked into the bin directory.
# The job service's units go where systemd looks for units under the prefix.
include(GNUInstallDirs)

set(RAVELIN_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/ravelin)
set(RAVELIN_SYSTEMD_SYSTEM_UNIT_DIR lib/systemd/system
    CACHE STRING "Where the system unit is installed, relative to the prefix")
set(RAVELIN_SYSTEMD_USER_UNIT_DIR lib/systemd/user
    CACHE STRING "Where the user unit is installed, relative to the prefix")

install(TARGETS ravelin-cli RUNTIME DESTINATION ${RAVELIN_PROGRAM_DIR})
set(bin_dir ${CMAKE_BINARY_DIR}/bin)
install(FILES ${bin_dir}/messages-049.txt ${bin_dir}/messages-044.txt ${bin_dir}/messages-000.txt
              ${bin_dir}/strings-049.txt ${bin_dir}/strings-044.txt
        DESTINATION ${RAVELIN_PROGRAM_DIR})
install(CODE "
    set(link \"\$ENV{DESTDIR}${CMAKE_INSTALL_FULL_BINDIR}/ravelin-cli\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}${CMAKE_INSTALL_FULL_BINDIR}\")
    file(RELATIVE_PATH target \"${CMAKE_INSTALL_FULL_BINDIR}\"
         \"${CMAKE_INSTALL_PREFIX}/${RAVELIN_PROGRAM_DIR}/ravelin-cli\")
    file(CREATE_LINK \"\${target}\" \"\${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${link} -> \${target}\")")

# The units, once for the installation and once naming the build's program for the test that
# checks them.
function(ravelin_configure_units bindir output)
    set(RAVELIN_INSTALL_BINDIR ${bindir})
    configure_file(${PROJECT_SOURCE_DIR}/resources/systemd/ravelin.service.in
                   ${output}/system/ravelin.service @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/resources/systemd/ravelin-user.service.in
                   ${output}/user/ravelin.service @ONLY)
endfunction()
ravelin_configure_units(${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_BINARY_DIR}/systemd)
ravelin_configure_units(${bin_dir} ${CMAKE_BINARY_DIR}/systemd-test)
install(FILES ${CMAKE_BINARY_DIR}/systemd/system/ravelin.service
        DESTINATION ${RAVELIN_SYSTEMD_SYSTEM_UNIT_DIR})
install(FILES ${CMAKE_BINARY_DIR}/systemd/user/ravelin.service
        DESTINATION ${RAVELIN_SYSTEMD_USER_UNIT_DIR})
