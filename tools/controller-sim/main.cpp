int velquorSimMain(); int main(){return 0;}
