// An empty C++ program: the floor for the start-up of any C++ program.
int main() { return 0; }
