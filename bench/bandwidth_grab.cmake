# Frames counted by the bandwidth manager's grab loop next to plain Aravis
# pop/push on the same virtual camera (Aravis is linked for that baseline only).
if(TARGET tools_bandwidth AND TARGET platform_camsdk)
    pkg_check_modules(BANDWIDTH_GRAB_ARAVIS REQUIRED IMPORTED_TARGET aravis-0.8)
    tqlv_add_bench(bench_bandwidth_grab SOURCES ${CMAKE_CURRENT_LIST_DIR}/bandwidth_grab.cpp
        LIBS tools_bandwidth platform_camsdk PkgConfig::BANDWIDTH_GRAB_ARAVIS)
    # GLib's headers must come before Qt's keywords, so not after the shared PCH.
    set_target_properties(bench_bandwidth_grab PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
endif()
