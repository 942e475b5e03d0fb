# Display cost of the renderers and the render manager: frame hand-over to finished paint.
if(TARGET tqlv_core AND TARGET platform_render AND TARGET platform_media)
    tqlv_add_bench(bench_render SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_render.cpp
        LIBS tqlv_core platform_render platform_media)
endif()
