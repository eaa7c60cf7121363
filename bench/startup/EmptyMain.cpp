// The yardstick of start-up: a program that does nothing, linked to the C++
// standard library as the tool is.
int main() { return 0; }
