# Table application and unsharp mask on full frames, next to a memcpy of the frame.
if(TARGET imgalgo)
    tqlv_add_bench(enhance SOURCES ${CMAKE_CURRENT_LIST_DIR}/enhance.cpp LIBS imgalgo)
    # It times the library's inner filters, which only its own folder sees.
    target_include_directories(enhance PRIVATE ${CMAKE_SOURCE_DIR}/imgalgo)
endif()
