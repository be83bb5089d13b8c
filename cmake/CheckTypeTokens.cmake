# cmake -DSOURCE_DIR=<src folder> -P CheckTypeTokens.cmake
#
# Fails when a screen (UI/Screens, UI/Sky, UI/Shortcuts) makes a face of its own from a size, a weight or a design.
# Screens take every face from Theme::Typography and derive from it (withSize, withWeight,
# withTabularDigits; Ticker::withFont), so ThemeTypography.h stays the one place that lists them.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR must name the src folder")
endif()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/UI/Screens/*.h" "${SOURCE_DIR}/UI/Screens/*.cpp"
     "${SOURCE_DIR}/UI/Sky/*.h" "${SOURCE_DIR}/UI/Sky/*.cpp" "${SOURCE_DIR}/UI/Shortcuts/*.h" "${SOURCE_DIR}/UI/Shortcuts/*.cpp")
list(SORT files)

# A font's factories, its constructor, and a weight, design or digit spacing written into a font or a
# Ticker field by field.
set(made "Font::(system|rounded|monospaced)\\(|(^|[^A-Za-z_])Font[({]|\\.(weight|design|digits) = gfx::(FontWeight|FontDesign|DigitSpacing)::")

set(problems "")
foreach(file ${files})
  file(STRINGS "${SOURCE_DIR}/${file}" hits REGEX "${made}")
  foreach(hit ${hits})
    string(STRIP "${hit}" hit)
    list(APPEND problems "${file}: ${hit}")
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Screens make faces of their own (take them from Theme::Typography):\n  ${text}")
endif()
