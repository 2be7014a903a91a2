# What `cmake --install` puts where. Both programs look for their catalogues, branding file,
# sample jobs and guide beside themselves, so they are installed with them in a folder of their
# own and linked into the bin directory. The job service's units go where systemd looks for units
# under the prefix; the desktop entry and the icon where desktops look for them.
include(GNUInstallDirs)

set(RAVELIN_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/ravelin)
set(RAVELIN_SYSTEMD_SYSTEM_UNIT_DIR lib/systemd/system
    CACHE STRING "Where the system unit is installed, relative to the prefix")
set(RAVELIN_SYSTEMD_USER_UNIT_DIR lib/systemd/user
    CACHE STRING "Where the user unit is installed, relative to the prefix")

set(RAVELIN_PROGRAMS ravelin-cli)
if(TARGET ravelin)
    list(APPEND RAVELIN_PROGRAMS ravelin)
endif()
install(TARGETS ${RAVELIN_PROGRAMS} RUNTIME DESTINATION ${RAVELIN_PROGRAM_DIR})
if(TARGET ravelin)
    # The desktop program's own shared libraries are private to it: they sit beside it, where
    # it looks first.
    install(TARGETS zo32 tarnis2000 LIBRARY DESTINATION ${RAVELIN_PROGRAM_DIR})
    set_target_properties(ravelin PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()
set(bin_dir ${CMAKE_BINARY_DIR}/bin)
install(FILES ${bin_dir}/messages-049.txt ${bin_dir}/messages-044.txt ${bin_dir}/messages-000.txt
              ${bin_dir}/strings-049.txt ${bin_dir}/strings-044.txt
        DESTINATION ${RAVELIN_PROGRAM_DIR})
# The links are made at install time under the prefix given then (`cmake --install --prefix`,
# or CPack's), each pointing into the program folder by a relative path.
file(RELATIVE_PATH program_dir_from_bin /${CMAKE_INSTALL_BINDIR} /${RAVELIN_PROGRAM_DIR})
foreach(program IN LISTS RAVELIN_PROGRAMS)
    install(FILES ${bin_dir}/${program}.oem DESTINATION ${RAVELIN_PROGRAM_DIR})
    install(CODE "
        set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(MAKE_DIRECTORY \"\${bin}\")
        file(CREATE_LINK ${program_dir_from_bin}/${program} \"\${bin}/${program}\" SYMBOLIC)
        message(STATUS \"Installing: \${bin}/${program} -> ${program_dir_from_bin}/${program}\")")
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
if(TARGET ravelin)
    install(DIRECTORY ${bin_dir}/demo DESTINATION ${RAVELIN_PROGRAM_DIR})
    install(DIRECTORY ${CMAKE_BINARY_DIR}/doc/ DESTINATION ${RAVELIN_PROGRAM_DIR}/doc)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/ravelin.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/ravelin.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${CMAKE_BINARY_DIR}/icons/256x256/ravelin.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
endif()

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
