# The image paths next to OpenCV in the same run (paired rounds, ratio ours / OpenCV).
find_path(OPENCV_INCLUDE_DIR opencv2/imgproc.hpp PATH_SUFFIXES opencv4)
find_library(OPENCV_CORE_LIB opencv_core)
find_library(OPENCV_IMGPROC_LIB opencv_imgproc)
if(TARGET imgalgo AND TARGET platform_media AND OPENCV_INCLUDE_DIR AND OPENCV_CORE_LIB AND OPENCV_IMGPROC_LIB)
    tqlv_add_bench(bench_vs_opencv SOURCES ${CMAKE_CURRENT_LIST_DIR}/vs_opencv.cpp ${CMAKE_CURRENT_LIST_DIR}/PairedRounds.h
        LIBS imgalgo platform_media platform_util ${OPENCV_IMGPROC_LIB} ${OPENCV_CORE_LIB})
    target_include_directories(bench_vs_opencv SYSTEM PRIVATE ${OPENCV_INCLUDE_DIR})
    # The inner filters of the image library, next to OpenCV's.
    target_include_directories(bench_vs_opencv PRIVATE ${CMAKE_SOURCE_DIR}/imgalgo)
endif()
