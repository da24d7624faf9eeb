// The qsdoc sources the tests call in process (qsdoc itself is an executable, not a
// library); main.cpp stays out.
#include "tools/qsdoc/CDocumentCompiler.cpp"
#include "tools/qsdoc/CDocumentDumper.cpp"
#include "tools/qsdoc/CJsonByteReader.cpp"
#include "tools/qsdoc/QsdocActionLists.cpp"
#include "tools/qsdoc/QsdocRecordJson.cpp"
#include "tools/qsdoc/QsdocJson.cpp"
#include "tools/qsdoc/TarnoJsonCodecs.cpp"
#include "tools/qsdoc/CMissingTextureWarnings.cpp"
#include "tools/qsdoc/CModelImports.cpp"
#include "tools/qsdoc/TarnoMeshJsonCodecs.cpp"
