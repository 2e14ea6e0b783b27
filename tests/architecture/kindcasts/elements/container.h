// What holds elements: an interface any container kind implements.
class Container
{
};
