// quarv3: the program. It runs in the current directory, which holds the
// data files.
int main() { return 0; }
