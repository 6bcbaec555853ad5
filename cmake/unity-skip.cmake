# Files compiled on their own in a unity build: their file-local helpers share a name
# with a neighbour's in the same batch. A new clash shows as a redefinition error in a
# Unity/unity_N_cxx.cxx object; add the later file here (or give the helper a better name).
set(_unity_skip
  src/aligneditor/TAlignForm_construct.cpp
  src/aligneditor/TAlignForm_idsim.cpp
  src/aligneditor/TAlignForm_options.cpp
  src/aligneditor/model/selection.cpp
  src/annotation/truepositions.cpp
  src/app/TAlignMainForm_commands.cpp
  src/app/TAlignMainForm_open.cpp
  src/app/TAlignMainForm_web.cpp
  src/app/TPrefsForm.cpp
  src/app/TtextExpoForm.cpp
  src/contigimport/TselectDirForm.cpp
  src/contigimport/aceparser.cpp
  src/contigwin/TcontigAlignForm_analysispair.cpp
  src/contigwin/TcontigAlignForm_settings.cpp
  src/documents/pir.cpp
  src/documents/undo.cpp
  src/external/TconfigAppForm.cpp
  src/plasmid/TmarkForm.cpp
  src/plasmid/TobjPropForm.cpp
  src/plasmid/TvecMapForm_mouse.cpp
  src/plasmid/TvecMapForm_output.cpp
  src/plasmid/TvecPropForm.cpp
  src/platform/process.cpp
  src/platform/richtext.cpp
  src/rna/pairings.cpp
  src/tracereview/TtracePanelForm.cpp
  tests/aligneditor/test_gapedit_model.cpp
  tests/aligneditor/test_selection_model.cpp
  tests/aligneditor/test_seqclipboard_sorting.cpp
  tests/aligneditor/test_simshading.cpp
  tests/annotation/featureeditor_test.cpp
  tests/contigimport/contigdialogs_test.cpp
  tests/contigimport/gbfeatures_test.cpp
  tests/contigimport/mergestd_test.cpp
  tests/contigwin/test_contig_plasmid.cpp
  tests/contigwin/test_contigedit.cpp
  tests/contigwin/test_contigimportjoin.cpp
  tests/contigwin/test_contigsave.cpp
  tests/contigwin/test_contigwin.cpp
  tests/contigwin/test_standardfeatures.cpp
  tests/contigwin/test_tracewindows.cpp
  tests/documents/genbank_test.cpp
  tests/documents/independent_parser_test.cpp
  tests/documents/newick_test.cpp
  tests/documents/pir_test.cpp
  tests/documents/reopen_test.cpp
  tests/documents/writer_equivalence_test.cpp
  tests/plasmid/mapedit_test.cpp
  tests/plasmid/marks_test.cpp
  tests/plasmid/mouse_test.cpp
  tests/plasmid/output_test.cpp
  tests/plasmid/props_test.cpp
  tests/plasmid/window_test.cpp
  tests/rna/test_miexaminer.cpp
  tests/rna/test_mutualinfo.cpp
  tests/traces/scf_test.cpp
  tests/traces/traceprint_test.cpp
  tests/traces/traceview_test.cpp
)
set(_dirs)
foreach(d platform settings documents traces treeview rna aligneditor contig analysis matrixplot
          annotation contigimport tracereview external blast phredphrap web maps plasmid contigwin
          graphicview seqedit app)
  list(APPEND _dirs ${PROJECT_SOURCE_DIR}/src/${d})
endforeach()
if(VELMORA_TESTS)
  list(APPEND _dirs ${PROJECT_SOURCE_DIR}/tests)
endif()
list(TRANSFORM _unity_skip PREPEND ${PROJECT_SOURCE_DIR}/)
if(_unity_skip)
  set_source_files_properties(${_unity_skip} DIRECTORY ${_dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
