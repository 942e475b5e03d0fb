# Frames received by a grabbing, rendering camera task next to plain Aravis
# pop/push on the same virtual camera (Aravis is linked for that baseline only).
if(TARGET tqlv_core AND TARGET platform_camsdk)
    pkg_check_modules(CAMERA_TASK_ARAVIS REQUIRED IMPORTED_TARGET aravis-0.8)
    tqlv_add_bench(bench_camera_task SOURCES ${CMAKE_CURRENT_LIST_DIR}/camera_task.cpp
        LIBS tqlv_core platform_camsdk PkgConfig::CAMERA_TASK_ARAVIS)
    # GLib's headers must come before Qt's keywords, so not after the shared PCH.
    set_target_properties(bench_camera_task PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
endif()
