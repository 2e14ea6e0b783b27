# Every element kind registers itself from its own source file in
# qm_elements, through a static object nothing else refers to. A linker takes
# from a static library only the objects something refers to, so every
# program and test links qm_elements whole: each of them knows every kind.
# A target that builds some of the library's sources into itself (a fuzz
# test instruments its parser that way) sets QUILLMATE_OWN_ELEMENT_SOURCES
# and links only what it uses; it looks no kind up.

if(CMAKE_VERSION VERSION_LESS 3.24)
  message(FATAL_ERROR "CMake 3.24 or later is needed to link every element kind")
endif()

# The executables defined in ${dir} and the directories below it.
function(_quillmate_executables dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  set(result)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND result ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _quillmate_executables("${subdir}" below)
    list(APPEND result ${below})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(quillmate_link_every_kind)
  _quillmate_executables("${CMAKE_SOURCE_DIR}" executables)
  foreach(target IN LISTS executables)
    get_target_property(own ${target} QUILLMATE_OWN_ELEMENT_SOURCES)
    if(NOT own)
      set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_qm_elements WHOLE_ARCHIVE)
    endif()
  endforeach()
endfunction()
