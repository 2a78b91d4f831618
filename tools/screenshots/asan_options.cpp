// Qt WebEngine 6.4 deletes some of its own objects through a base of
// another size when a page closes; the address checker would stop the tool
// at the first web page screen for it. That one check is off here; the web
// page code runs with every check in its tests.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
