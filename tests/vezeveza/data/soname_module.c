/* A loadable module that names itself the way the system's plug-ins do. */
const char* _getsoname(void) { return "/opt/kiv/lib/libsample.so"; }
