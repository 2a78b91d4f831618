# kiv_write_layers(<file>)
# Writes what every folder under src/ declares it links, one line per
# library or program: "<target>\t<folder below src/>\t<linked;targets>".
# The layer check (scripts/check-layers) reads it beside the floors of
# cmake/floors.txt and the includes of each folder's files. Call it once
# every folder under src/ has been added.
function(kiv_collect_layers dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(lines ${${out}})
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    set(named "")
    foreach(link ${links})
      # Plain targets and libraries only: generator expressions wrap
      # compile-time helpers (sanitizer options), not layers.
      if(link MATCHES "^[A-Za-z0-9_:]+$")
        list(APPEND named ${link})
      endif()
    endforeach()
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${dir})
    string(REPLACE ";" "," named "${named}")
    list(APPEND lines "${target}\t${folder}\t${named}")
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    kiv_collect_layers(${subdir} lines)
  endforeach()
  set(${out} ${lines} PARENT_SCOPE)
endfunction()

function(kiv_write_layers file)
  set(lines "")
  kiv_collect_layers(${PROJECT_SOURCE_DIR}/src lines)
  kiv_collect_layers(${PROJECT_SOURCE_DIR}/src/app/program lines)
  list(JOIN lines "\n" text)
  file(GENERATE OUTPUT ${file} CONTENT "${text}\n")
endfunction()
