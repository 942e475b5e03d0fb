# A recording of the virtual camera through the camera task (2448x2048, 25 fps, Mono8 and
# BayerRG8, AVI and MP4, 20 s) on two cores: frames delivered, written and dropped.
if(TARGET tqlv_core AND TARGET tqlv_testsupport)
    tqlv_add_bench(bench_record_camera SOURCES ${CMAKE_CURRENT_LIST_DIR}/record_camera.cpp
        LIBS tqlv_core tqlv_testsupport)
endif()
