// A builder of a reader class of its own, called through the dispatcher.
void DialReader::readDial(Container *parent) { qobject_cast<QwtDial *>(parent->last()); }
