if(TARGET platform_media)
    tqlv_add_bench(bench_media_conversion SOURCES ${CMAKE_CURRENT_LIST_DIR}/media_conversion.cpp LIBS platform_media)
endif()
