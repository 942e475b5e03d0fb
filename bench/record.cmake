# Frames per second written into a recording (2448x2048 Mono8 and BayerRG8, both
# containers, 1, 2 and all cores), next to the ffmpeg program with the same settings.
if(TARGET platform_media)
    tqlv_add_bench(bench_record SOURCES ${CMAKE_CURRENT_LIST_DIR}/record.cpp LIBS platform_media)
endif()
