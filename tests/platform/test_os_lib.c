/* Loaded by the library loader tests. */
int kv_test_answer(void) { return 42; }
