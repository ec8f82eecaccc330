# The guitar chord shapes are data: resources/guitar-chords.txt is built into the melody room
# as it stands. Sets `out` to the source file made from it in the current build folder.
function(tonvela_guitar_chord_table out)
  set(table_file ${PROJECT_SOURCE_DIR}/resources/guitar-chords.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table_file})
  file(READ ${table_file} GUITAR_CHORD_TABLE)
  set(made ${CMAKE_CURRENT_BINARY_DIR}/GuitarChordTable.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/src/melody/GuitarChordTable.cpp.in ${made} @ONLY)
  set(${out} ${made} PARENT_SCOPE)
endfunction()
