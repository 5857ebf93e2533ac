// A library that is no module: it exports no GetController.
extern "C" int NotAController() {
    return 42;
}
