# A GigE Vision camera killed: how soon the loss is known and how long the first
# calls after it take, through the camera layer and through the HALCON plug-in.
if(TARGET platform_camsdk AND TARGET tqlv_testsupport AND TARGET hAcqYVision AND TARGET platform_halcon)
    tqlv_add_bench(bench_device_loss SOURCES ${CMAKE_CURRENT_LIST_DIR}/device_loss.cpp
        LIBS platform_camsdk platform_halcon tqlv_testsupport)
    target_compile_definitions(bench_device_loss PRIVATE TQLV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        TQLV_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    add_dependencies(bench_device_loss hAcqYVision)
endif()
