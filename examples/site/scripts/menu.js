// The site menu: addItem(caption, link, target). The links start at the site
// root: the pages that include the menu sit in different folders.
var menu = new Menu("Main");
menu.addItem("Home", "/Index.HTM", "");
menu.addItem("Catalogue", "/Pages/Catalogue.HTM", "");
menu.addItem("About Us", "/Pages/About.HTM", "_self");
menu.addItem("Partners", "HTTP://Example.COM/Partners.HTML", "_blank");
