# The installable package. The library and its font data go to lib/, the
# headers to include/velmor/ (as in src/, plus the generated ones), so that a
# client includes <velmor/client/Calls.h>; the program goes to bin/ and the
# 16-bit clients' include files to share/velmor/include/.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VELMOR_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/velmor)
target_include_directories(velmor PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
                                         $<INSTALL_INTERFACE:${VELMOR_INCLUDE_DIR}>)

# The same <velmor/...> names in the build tree, for a project that takes
# velmor by add_subdirectory: links to the headers of src/ and the generated ones.
set(VELMOR_BUILD_INCLUDE ${PROJECT_BINARY_DIR}/include)
file(GLOB_RECURSE VELMOR_HEADERS CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src
     ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.inc)
foreach(header ${VELMOR_HEADERS})
    get_filename_component(folder ${VELMOR_BUILD_INCLUDE}/velmor/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${header} ${VELMOR_BUILD_INCLUDE}/velmor/${header}
         SYMBOLIC)
endforeach()
foreach(header core/Function.h core/HandlerList.h client/Calls.h)
    file(MAKE_DIRECTORY ${VELMOR_BUILD_INCLUDE}/velmor/core ${VELMOR_BUILD_INCLUDE}/velmor/client)
    file(CREATE_LINK ${VELMOR_GENERATED}/${header} ${VELMOR_BUILD_INCLUDE}/velmor/${header} SYMBOLIC)
endforeach()
target_include_directories(velmor PUBLIC $<BUILD_INTERFACE:${VELMOR_BUILD_INCLUDE}>)
target_include_directories(velmor_fontdata PUBLIC $<INSTALL_INTERFACE:${VELMOR_INCLUDE_DIR}>)
set_target_properties(velmor_fontdata PROPERTIES EXPORT_NAME fontdata)

install(TARGETS velmor velmor_fontdata EXPORT velmorTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS velmor_app RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/ DESTINATION ${VELMOR_INCLUDE_DIR}
        FILES_MATCHING PATTERN "*.h" PATTERN "*.inc")
install(FILES ${VELMOR_GENERATED}/core/Function.h ${VELMOR_GENERATED}/core/HandlerList.h
        DESTINATION ${VELMOR_INCLUDE_DIR}/core)
install(FILES ${VELMOR_GENERATED}/client/Calls.h DESTINATION ${VELMOR_INCLUDE_DIR}/client)
install(FILES ${PROJECT_SOURCE_DIR}/assets/DefaultFont.h DESTINATION ${VELMOR_INCLUDE_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/velmor.inc ${PROJECT_SOURCE_DIR}/include/velmor.h
        DESTINATION ${CMAKE_INSTALL_DATADIR}/velmor/include)

install(EXPORT velmorTargets NAMESPACE velmor::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/velmor)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/velmorConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/velmorConfig.cmake
                              INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/velmor)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/velmorConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/velmorConfig.cmake
              ${PROJECT_BINARY_DIR}/velmorConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/velmor)
