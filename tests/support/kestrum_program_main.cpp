// kestrum's own main under the name kestrumMain, for kestrum_threads (see kestrum_threads_main.cpp).
#define main kestrumMain
#include "main.cpp"
