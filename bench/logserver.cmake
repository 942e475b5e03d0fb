# Records per second the log service writes, next to a plain receive-and-write loop.
if(TARGET logging_server)
    tqlv_add_bench(bench_logserver SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_logserver.cpp LIBS logging_server)
endif()
