# CPU per frame of the HALCON plug-in's asynchronous grab, next to the camera
# layer's own get-convert-split loop on the same virtual camera, and the time of
# one single frame through the plug-in and straight on the layer.
if(TARGET hAcqYVision AND TARGET platform_halcon)
    tqlv_add_bench(halcon_grab SOURCES ${CMAKE_CURRENT_LIST_DIR}/halcon_grab.cpp LIBS platform_halcon platform_camsdk)
    # The host looks for the plug-in in TQLV_BIN_DIR, else beside itself (bench/ has none).
    target_compile_definitions(halcon_grab PRIVATE TQLV_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    add_dependencies(halcon_grab hAcqYVision)
endif()
