# cmake -DSOURCE_DIR=<src folder> [-DCROSSINGS=<file>] -P CheckLayering.cmake
#
# Reads the #include lines under SOURCE_DIR and fails when the folders stop matching the layering:
# - a folder includes one at its own layer or above (so the libraries cannot call each other in a circle),
#   or the folders include each other in a circle at all;
# - a feature screen includes another feature screen (their shared pieces live in UI/Screens/Common);
# - Qt is included outside Platform and Toolkit, or X11, XCB or D-Bus outside Platform.
#
# A unit is a top-level folder of src/, except that each folder of Platform, Toolkit and UI is one of its
# own, and so is each folder of UI/Screens.
#
# CROSSINGS names a file of include lines that break the layering and are still to be taken apart, one
# "<file> includes <header>" a line ('#' starts a comment). They are let through and left out of the circle
# search; a listed line that no longer breaks the layering fails the check, so the list only shrinks.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR must name the src folder")
endif()

# Bottom up, one layer a line (a pattern may name several folders). A unit may include the units of lower
# layers only; within one layer, only folders of the same top-level folder (Platform/Shell reads
# Platform/Linux) may include each other, except in a layer marked "apart:", whose folders include none of
# each other: the feature screens, above their common pieces and below the panel's header and root.
set(layers
  "Core"
  "Toolkit/Graphics"
  "Toolkit/Views"
  "Toolkit/Layers"
  "Ports"
  "Metrics;Shop;Weather"
  "Mascot;Platform/*"
  "Model"
  "UI/DesignSystem"
  "UI/Shortcuts"
  "UI/StatusItem"
  "UI/Screens"
  "UI/Sky"
  "UI/Screens/Common"
  "apart:UI/Screens/(Details|Onboarding|Overview|Processes|QelReport|Settings|Shop|Updates|Weather)"
  "UI/Screens/Header"
  "UI/Screens/Root"
  "UI/Snapshots"
  "Debug"
  "App")

function(unit_of relative out)
  string(REPLACE "/" ";" parts "${relative}")
  list(LENGTH parts count)
  list(GET parts 0 top)
  set(unit "${top}")
  if(count GREATER 2)
    list(GET parts 1 sub)
    if(top MATCHES "^(Platform|Toolkit|UI)$")
      set(unit "${top}/${sub}")
    endif()
    if(top STREQUAL "UI" AND sub STREQUAL "Screens" AND count GREATER 3)
      list(GET parts 2 screen)
      set(unit "UI/Screens/${screen}")
    endif()
  endif()
  set(${out} "${unit}" PARENT_SCOPE)
endfunction()

function(rank_of unit out)
  set(rank 0)
  foreach(layer ${layers})
    string(REGEX REPLACE "^apart:" "" layer "${layer}")
    string(REPLACE ";" "|" layer "${layer}")
    string(REPLACE "*" "[^/]+" layer "${layer}")
    if(unit MATCHES "^(${layer})$")
      set(${out} ${rank} PARENT_SCOPE)
      return()
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

function(apart rank out)
  list(GET layers ${rank} layer)
  if(layer MATCHES "^apart:")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

set(crossings "")
if(CROSSINGS)
  file(STRINGS "${CROSSINGS}" crossing_lines)
  foreach(line ${crossing_lines})
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line)
      list(APPEND crossings "${line}")
    endif()
  endforeach()
endif()
set(crossings_seen "")

set(problems "")
set(units "")
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT files)
foreach(file ${files})
  unit_of("${file}" unit)
  if(NOT unit MATCHES "/" AND NOT file MATCHES "/")
    continue()  # a file straight in src/
  endif()
  rank_of("${unit}" rank)
  if(rank STREQUAL "")
    list(APPEND problems "${file}: folder ${unit} has no layer yet (add it to the layers in cmake/CheckLayering.cmake)")
    continue()
  endif()
  list(APPEND units "${unit}")
  string(REGEX MATCH "^[^/]+" top "${unit}")
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${lines})
    string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" _ "${line}")
    set(header "${CMAKE_MATCH_1}")
    if(line MATCHES "<")
      if(header MATCHES "^(Qt[A-Za-z]*/|Q[A-Z][A-Za-z]*$|qpa/)" AND NOT top MATCHES "^(Platform|Toolkit)$")
        list(APPEND problems "${file}: includes Qt (${header}) outside Platform and Toolkit")
      endif()
      if(header MATCHES "^(X11/|xcb/|dbus/|QtDBus/|QDBus)" AND NOT top STREQUAL "Platform")
        list(APPEND problems "${file}: includes ${header} outside Platform")
      endif()
      continue()
    endif()
    if(NOT EXISTS "${SOURCE_DIR}/${header}" OR NOT header MATCHES "/")
      continue()
    endif()
    unit_of("${header}" target)
    if(target STREQUAL unit)
      continue()
    endif()
    rank_of("${target}" target_rank)
    string(REGEX MATCH "^[^/]+" target_top "${target}")
    set(breaks FALSE)
    set(reason "")
    if(target_rank STREQUAL "" OR target_rank GREATER rank OR (target_rank EQUAL rank AND NOT target_top STREQUAL top))
      set(breaks TRUE)
      set(reason "${file}: ${unit} includes ${header} of ${target}, which is not below it")
    elseif(target_rank EQUAL rank)
      apart(${rank} kept_apart)
      if(kept_apart)
        set(breaks TRUE)
        set(reason "${file}: ${unit} includes ${header} of ${target}, a folder of its own layer that it must not use")
      endif()
    endif()
    if("${file} includes ${header}" IN_LIST crossings)
      list(APPEND crossings_seen "${file} includes ${header}")
      if(NOT breaks)
        list(APPEND problems "${file} includes ${header}: listed in ${CROSSINGS} but keeps to the layering now (take it off the list)")
      endif()
      continue()
    endif()
    set(edge "${unit}>${target}")
    if(NOT edge IN_LIST edges)
      list(APPEND edges "${edge}")
      set(example_${unit}_${target} "${file} includes ${header}")
    endif()
    if(breaks)
      list(APPEND problems "${reason}")
    endif()
  endforeach()
endforeach()

# Circles: take away the units that include none of the units left, then those that none left include,
# until none can go; what stays lies on a circle (or between two).
list(REMOVE_DUPLICATES units)
set(remaining ${units})
set(progress TRUE)
while(progress)
  set(progress FALSE)
  foreach(unit ${remaining})
    set(includes FALSE)
    set(included FALSE)
    foreach(other ${remaining})
      if("${unit}>${other}" IN_LIST edges)
        set(includes TRUE)
      endif()
      if("${other}>${unit}" IN_LIST edges)
        set(included TRUE)
      endif()
    endforeach()
    if(NOT includes OR NOT included)
      list(REMOVE_ITEM remaining "${unit}")
      set(progress TRUE)
    endif()
  endforeach()
endwhile()
if(remaining)
  foreach(unit ${remaining})
    foreach(other ${remaining})
      if("${unit}>${other}" IN_LIST edges)
        list(APPEND problems "cycle: ${unit} -> ${other} (${example_${unit}_${other}})")
      endif()
    endforeach()
  endforeach()
endif()

foreach(crossing ${crossings})
  if(NOT crossing IN_LIST crossings_seen)
    list(APPEND problems "${crossing}: listed in ${CROSSINGS} but no such include is left (take it off the list)")
  endif()
endforeach()

if(problems)
  list(REMOVE_DUPLICATES problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The folders do not match the layering:\n  ${text}")
endif()
list(LENGTH units count)
message(STATUS "Layering holds: ${count} folders, no cycles")
