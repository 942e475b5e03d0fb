# CPU time per displayed frame of a camera rendering into a plain widget and
# into its render view (bars, statistics thread, timers) of the same image size.
if(TARGET tqlv_liveview AND TARGET platform_camsdk)
    tqlv_add_bench(bench_liveview SOURCES ${CMAKE_CURRENT_LIST_DIR}/liveview.cpp LIBS tqlv_liveview platform_camsdk)
endif()
