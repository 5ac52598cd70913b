# Installs the control as a CMake package: a program finds it with find_package(oscilloscope)
# and links oscilloscope::control, which brings the framework and the window-free core.
include(CMakePackageConfigHelpers)

# The headers a host includes, and those they include in turn; the rest stay internal.
set(core_public_headers
    core/include/scope/core/channel_model.h core/include/scope/core/host.h
    core/include/scope/core/marker_sprite.h core/include/scope/core/projection.h
    core/include/scope/core/raster.h core/include/scope/core/win_types.h
    core/include/scope/core/zoom.h)
set(control_public_headers
    control/include/scope/oscilloscope.h control/include/scope/axis.h
    control/include/scope/channel.h)
install(FILES ${core_public_headers} DESTINATION include/oscilloscope/scope/core)
install(FILES ${control_public_headers} DESTINATION include/oscilloscope/scope)
install(DIRECTORY framework/include/framework DESTINATION include/oscilloscope)  # all of it

install(TARGETS scope scope_core framework EXPORT oscilloscopeTargets ARCHIVE DESTINATION lib)
install(EXPORT oscilloscopeTargets NAMESPACE oscilloscope:: DESTINATION lib/cmake/oscilloscope)

file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/oscilloscopeConfig.cmake
     "include(\${CMAKE_CURRENT_LIST_DIR}/oscilloscopeTargets.cmake)\n")
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/oscilloscopeConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/oscilloscopeConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/oscilloscopeConfigVersion.cmake
        DESTINATION lib/cmake/oscilloscope)
