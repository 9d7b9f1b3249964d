// Exits at once with status 0, the baseline the host's cold start is timed against.
int main() {}
