# Sustained save rate of the camera task's BMP and raw writers (1920x1080 Mono8) into
# a tmpfs folder, next to plain write() of the same bytes there.
if(TARGET tqlv_core AND TARGET tqlv_testsupport)
    tqlv_add_bench(camera_save SOURCES ${CMAKE_CURRENT_LIST_DIR}/camera_save.cpp LIBS tqlv_core tqlv_testsupport)
endif()
