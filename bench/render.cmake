# Display cost of the renderers: frame hand-over to finished paint.
if(TARGET platform_render AND TARGET platform_media)
    tqlv_add_bench(bench_render SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_render.cpp
        LIBS platform_render platform_media)
endif()
