// The thread checker's suppressions, built into every test program of the thread-checked build
// rather than read from a file: a test that runs a program as another user (who may not enter
// the checkout) passes the checker's options on, and a file named there could not be read.
//
// Qt's libraries are not built for the thread checker: the locks inside them (the event queue,
// QMutex, QWaitCondition) are invisible to it. A queued call's functor made on one thread and run
// and freed on another, and Qt Test's own watchdog thread, then look like races that are none.
extern "C" const char* __tsan_default_suppressions();

extern "C" const char* __tsan_default_suppressions()
{
    return "race:qobjectdefs_impl.h\n"
           "race:QWaitCondition::~QWaitCondition\n"
           "race:libQt6Test.so\n";
}
