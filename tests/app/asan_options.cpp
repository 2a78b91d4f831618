// The web engine's own library deletes some of its objects through a base
// of another size (Qt WebEngine 6.4, on closing a page), which the address
// checker reports as a new/delete size mismatch. That check is off in this
// program only; the bridge's code runs with every check in its own tests.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
