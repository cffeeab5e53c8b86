# What `cmake --install` lays out: the two programs, their manual pages, the
# shell completion (see tools/completion) and the documentation folder.

install(TARGETS spark-submit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET cirrun-emulator)
  install(TARGETS cirrun-emulator RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${PROJECT_SOURCE_DIR}/man/spark-submit.1
              ${PROJECT_SOURCE_DIR}/man/cirrun-emulator.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CIRRUN_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/spark-submit)
install(FILES ${PROJECT_SOURCE_DIR}/README.md
              ${PROJECT_SOURCE_DIR}/conf/appversion
              ${PROJECT_SOURCE_DIR}/conf/connection.properties.example
              ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CIRRUN_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/changelog
        DESTINATION ${CIRRUN_DOC_DIR})
