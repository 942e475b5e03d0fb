# Table application and unsharp mask on full frames, next to a memcpy of the frame.
if(TARGET imgalgo)
    tqlv_add_bench(enhance SOURCES ${CMAKE_CURRENT_LIST_DIR}/enhance.cpp LIBS imgalgo)
endif()
