# CPU per camera frame of the client's live view next to arv-viewer-0.8, each
# on its own fake GigE Vision camera behind a veth pair, on one private X server.
if(TARGET tqlv_testsupport)
    pkg_check_modules(BENCH_VS_ARAVIS REQUIRED IMPORTED_TARGET aravis-0.8)
    tqlv_add_bench(liveview_vs_aravis SOURCES ${CMAKE_CURRENT_LIST_DIR}/liveview_vs_aravis.cpp
        LIBS tqlv_testsupport PkgConfig::BENCH_VS_ARAVIS)
    # GLib's headers clash with the Qt keywords of the shared PCH.
    set_target_properties(liveview_vs_aravis PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
    target_compile_definitions(liveview_vs_aravis PRIVATE TQLV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        TQLV_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    add_dependencies(liveview_vs_aravis TQLV)
endif()
