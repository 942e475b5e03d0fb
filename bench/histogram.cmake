# One histogram cycle (and the window's intake) on 2448 x 2048 frames, next to
# OpenCV's histogram and statistics and a memcpy of the frame, in paired rounds.
find_path(HISTOGRAM_OPENCV_INCLUDE_DIR opencv2/imgproc.hpp PATH_SUFFIXES opencv4)
find_library(HISTOGRAM_OPENCV_CORE_LIB opencv_core)
find_library(HISTOGRAM_OPENCV_IMGPROC_LIB opencv_imgproc)
if(TARGET tqlv_imagetools AND HISTOGRAM_OPENCV_INCLUDE_DIR AND HISTOGRAM_OPENCV_CORE_LIB
        AND HISTOGRAM_OPENCV_IMGPROC_LIB)
    tqlv_add_bench(bench_histogram SOURCES ${CMAKE_CURRENT_LIST_DIR}/histogram.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PairedRounds.h
        LIBS tqlv_imagetools ${HISTOGRAM_OPENCV_IMGPROC_LIB} ${HISTOGRAM_OPENCV_CORE_LIB})
    target_include_directories(bench_histogram SYSTEM PRIVATE ${HISTOGRAM_OPENCV_INCLUDE_DIR})
endif()
