# Frame rate and CPU per frame of the camera layer's grab, next to plain Aravis
# pop/push on the same virtual camera (Aravis is linked for that baseline only).
if(TARGET platform_camsdk)
    pkg_check_modules(BENCH_ARAVIS REQUIRED IMPORTED_TARGET aravis-0.8)
    tqlv_add_bench(camsdk_grab SOURCES ${CMAKE_CURRENT_LIST_DIR}/camsdk_grab.cpp
        LIBS platform_camsdk PkgConfig::BENCH_ARAVIS)
    # No Qt here, and GLib's headers clash with the Qt keywords of the shared PCH.
    set_target_properties(camsdk_grab PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
endif()
