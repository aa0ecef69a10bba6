// kwelt3-edit: the level editor. Everything but this entry point is in the
// tools' library (common/editorapp.h).
#include "common/editorapp.h"

int main(int argc, char** argv) { return editorMain(argc, argv); }
