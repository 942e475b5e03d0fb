# Focus value of a full frame per measure, next to a memcpy of the frame.
if(TARGET imgalgo)
    tqlv_add_bench(focus_value SOURCES ${CMAKE_CURRENT_LIST_DIR}/focus_value.cpp LIBS imgalgo)
endif()
