# Stop, close and destroy of a GigE Vision camera lost mid-grab (the fake camera process).
if(TARGET platform_camsdk AND TARGET tqlv_testsupport)
    tqlv_add_bench(bench_device_loss SOURCES ${CMAKE_CURRENT_LIST_DIR}/device_loss.cpp LIBS platform_camsdk tqlv_testsupport)
    target_compile_definitions(bench_device_loss PRIVATE TQLV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
