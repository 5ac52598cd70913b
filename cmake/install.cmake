# Installs the control as a CMake package: a program finds it with find_package(oscilloscope)
# and links oscilloscope::control, which brings the framework and the window-free core.
include(CMakePackageConfigHelpers)

# The headers a host includes, and those they include in turn; the rest stay internal.
set(scope_public_headers
    scope/oscilloscope.h scope/axis.h scope/channel.h scope/channel_model.h scope/host.h
    scope/projection.h scope/win_types.h scope/zoom.h scope/marker_sprite.h scope/raster.h)
set(framework_public_headers
    framework/win32.h framework/window.h framework/window_impl.h framework/message_map.h
    framework/dialog_impl.h framework/module.h framework/message_loop.h)
install(FILES ${scope_public_headers} DESTINATION include/oscilloscope/scope)
install(FILES ${framework_public_headers} DESTINATION include/oscilloscope/framework)

install(TARGETS scope scope_core framework EXPORT oscilloscopeTargets ARCHIVE DESTINATION lib)
install(EXPORT oscilloscopeTargets NAMESPACE oscilloscope:: DESTINATION lib/cmake/oscilloscope)

file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/oscilloscopeConfig.cmake
     "include(\${CMAKE_CURRENT_LIST_DIR}/oscilloscopeTargets.cmake)\n")
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/oscilloscopeConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/oscilloscopeConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/oscilloscopeConfigVersion.cmake
        DESTINATION lib/cmake/oscilloscope)
