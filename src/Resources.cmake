# The program's stored data as Qt resources: every data-view definition under
# ":/definitions/<name>.json" and every image under ":/image/<file name>",
# whichever subsystem folder holds it. New files are picked up at the next
# build (CONFIGURE_DEPENDS).
file(GLOB velmora_definition_files CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/*/definitions/*.json)
file(GLOB velmora_image_files CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/*/image/*)

add_library(velmora_resources STATIC ${CMAKE_CURRENT_SOURCE_DIR}/runtime/dataview/definition/Resources.cpp)
target_link_libraries(velmora_resources PUBLIC Qt6::Core)

foreach(f IN LISTS velmora_definition_files)
  get_filename_component(n ${f} NAME)
  set_source_files_properties(${f} PROPERTIES QT_RESOURCE_ALIAS definitions/${n})
endforeach()
foreach(f IN LISTS velmora_image_files)
  get_filename_component(n ${f} NAME)
  set_source_files_properties(${f} PROPERTIES QT_RESOURCE_ALIAS image/${n})
endforeach()

qt_add_resources(velmora_resources velmora_stored_data
  PREFIX /
  BASE ${CMAKE_CURRENT_SOURCE_DIR}
  FILES ${velmora_definition_files} ${velmora_image_files})
