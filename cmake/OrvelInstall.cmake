include(CMakePackageConfigHelpers)

install(DIRECTORY include/orvel DESTINATION include)
install(EXPORT orvelTargets NAMESPACE orvel:: DESTINATION lib/cmake/orvel)
configure_package_config_file(cmake/orvelConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/orvelConfig.cmake
                              INSTALL_DESTINATION lib/cmake/orvel)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/orvelConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/orvelConfig.cmake ${PROJECT_BINARY_DIR}/orvelConfigVersion.cmake
        DESTINATION lib/cmake/orvel)
