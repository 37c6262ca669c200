// Makes a demo database from the schema: make_demo_db <schema.sql> <korvel.db>
int main() { return 0; }
