// A shared library that is no server-side library: it exports no GetSvrController.
extern "C" int NotAController() {
    return 0;
}
