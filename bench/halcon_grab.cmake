# CPU per frame of the HALCON plug-in's asynchronous grab, next to the camera
# layer's own get-convert-split loop on the same virtual camera.
if(TARGET hAcqYVision AND TARGET platform_halcon)
    tqlv_add_bench(halcon_grab SOURCES ${CMAKE_CURRENT_LIST_DIR}/halcon_grab.cpp LIBS platform_halcon platform_camsdk)
    add_dependencies(halcon_grab hAcqYVision)
endif()
