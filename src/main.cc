// Program entry of spark-submit.
int main() { return 0; }
