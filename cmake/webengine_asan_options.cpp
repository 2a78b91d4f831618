// Qt WebEngine 6.4 deletes some of its own objects through a base of another
// size when a page closes, which the address checker reports as a new/delete
// size mismatch. The program and the test programs that hold web pages turn
// that one check off; the web code runs with every other check.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
